! Expected listing and screen lines of the rigid-body group listing for one phase, written
! with the same formats and single-precision values as rigid_body_listing_test.cpp:
!   free atoms O (P6 < 0, z = -10.5 too wide for F6.3, betas just converted from U), Fe (P6 > 0,
!   P8 < 0, no displacement values: nothing) and Ow (position only);
!   group 1 C (option -1), group 2 N (option -3, IPG 1), group 3 H (satellite on atoms 4 and
!   5 of group 1, its first atom on atom 4), group 4 D (satellite on atom 6 alone), group 5 M
!   (option -4: nothing), group 6 S (satellite on atoms 4 and 4), group 7 P (option +3,
!   IPG 1: centre of mass only).
! Screen lines carry the console mark " => " unless "=" stands in column 1 or 2; a blank
! line is two blanks.
! gfortran rigid_body_listing.f90 -o rbl && ./rbl
module out
  implicit none
contains
  subroutine scr(line)
    character(len=*), intent(in) :: line
    if (len_trim(line) == 0) then
      write(9, '(a)') '  '
    else if (line(1:1) == '=' .or. line(2:2) == '=') then
      write(9, '(a)') trim(line)
    else
      write(9, '(a)') ' => '//trim(line)
    end if
  end subroutine
  subroutine lst(line)
    character(len=*), intent(in) :: line
    write(7, '(a)') trim(line)
  end subroutine
  subroutine both(line)
    character(len=*), intent(in) :: line
    call scr(line)
    call lst(line)
  end subroutine
end module

program rigid_body_listing
  use out
  implicit none
  character(len=300) :: line, dline
  character(len=6) :: lab(14)
  real :: x(3,14), b(14), ri(14), ti(14), fi(14), a(3,3), n(3,3)
  real :: org(3,7), th(7), ph(7), ch(7), c(3), q1(3), q2(3), d1, d12, d2, alpha, cs
  integer :: num(14), i, k, k1, k2, g

  a = 0.0
  a(1,1) = 7.0; a(1,3) = -1.2; a(2,2) = 9.0; a(3,3) = 11.5
  n = 0.0
  n(1,1) = 0.142857; n(1,3) = 0.0149; n(2,2) = 0.111111; n(3,3) = 0.0869565
  lab = (/ 'O     ', 'Fe    ', 'Ow    ', 'C1    ', 'C2    ', 'C3    ', 'N1    ', 'N2    ', &
           'H1    ', 'H2    ', 'H3    ', 'D1    ', 'M1    ', 'S1    ' /)
  num = (/ 0, 0, 0, 1, 2, 3, 1, 2, 1, 2, 3, 1, 1, 1 /)
  do i = 1, 14
    x(1,i) = 0.05 * i; x(2,i) = 0.5 - 0.03 * i; x(3,i) = 0.01 * i * i
    b(i) = 0.1 * i
    ri(i) = 0.11 * i; ti(i) = 0.2 * i - 1.0; fi(i) = 3.0 - 0.37 * i
  end do
  x(3,1) = -10.5
  x(:,9) = x(:,4)   ! H1 on its first reference atom
  do g = 1, 7
    org(1,g) = 0.1 * g; org(2,g) = -0.05 * g; org(3,g) = 0.3
    th(g) = 0.25 * g; ph(g) = -0.5 * g; ch(g) = 0.125 * g
  end do

  open(7, file='listing.txt', status='replace')
  open(9, file='screen.txt', status='replace')

  ! banner
  call scr('')
  call scr('        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)')
  call scr('')
  call scr('    Rigid bodies, TLS motion and Z-matrix molecules for Refinora refinements')
  call scr('    '//repeat('=', 72))
  call lst('')
  call lst('        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)')
  call lst('')
  call lst('    Rigid bodies, TLS motion and Z-matrix molecules for Refinora refinements')
  call lst('    '//repeat('=', 72))
  call lst('')

  ! phase header
  call scr('')
  write(line, '(a,i2)') '==========> Phase ', 1
  call scr(line)
  call lst('')
  write(line, '(a,i2)') ' ==========> Phase ', 1
  call lst(line)

  ! centre of mass: groups 2 (28.02, offset (0.5,-0.25,1)) and 7 (12.5, offset (-1,2,0.25))
  call com(2, 28.02, (/ 0.5, -0.25, 1.0 /))
  call com(7, 12.5, (/ -1.0, 2.0, 0.25 /))

  ! free atoms
  write(line, '(1x,a,3f6.3,a,f6.3)') lab(1), x(:,1), '  Biso:', b(1)
  call both(line)
  write(line, '(3a)') '==> Converting ', 'Uij', ' factors into Betaij factors'
  call lst(line); call scr(line)
  write(line, '(a,6f10.5)') ' Betaij: ', 0.00123, 0.00234, 0.00345, -0.0001, 0.0002, 0.0
  call lst(line); call scr(line)
  write(line, '(1x,a,3f6.3,a,f6.3)') lab(3), x(:,3), '  Biso:', b(3)
  call both(line)

  ! group 1, option -1
  call standard(1, 'C ')
  call header_tail(1, 'C ')
  do i = 4, 6
    write(line, '(1x,i2,3f6.3,4f8.3)') num(i), x(:,i), b(i), ri(i), ti(i), fi(i)
    call both(line)
  end do

  ! group 2, option -3
  call standard(2, 'N ')
  call both(' ==> Generating spherical coordinates')
  call header_tail(2, 'N ')
  do i = 7, 8
    write(line, '(1x,i2,3f6.3,4f8.3)') num(i), x(:,i), b(i), ri(i), ti(i), fi(i)
    call both(line)
  end do

  ! group 3, satellite on atoms 4 and 5 of group 1
  write(line, '(a,a2,a,i2,a,a,a,a,a,i2)') ' ==> Satellite group ', 'H ', ' Nr ', 3, &
      '  -> reference atoms : (', lab(4), ',', lab(5), ') of group Nr ', 1
  call both(line)
  call group_line(3, 'H ')
  do i = 9, 11
    call satellite(i, 4, 5)
  end do

  ! group 4, satellite on atom 6 alone
  write(line, '(a,a2,a,i2,a,a,a,a,a,i2)') ' ==> Satellite group ', 'D ', ' Nr ', 4, &
      '  -> reference atoms : (', lab(6), ',', lab(6), ') of group Nr ', 1
  call both(line)
  call group_line(4, 'D ')
  call satellite(12, 6, 0)

  ! group 6, satellite on atoms 4 and 4
  write(line, '(a,a2,a,i2,a,a,a,a,a,i2)') ' ==> Satellite group ', 'S ', ' Nr ', 6, &
      '  -> reference atoms : (', lab(4), ',', lab(4), ') of group Nr ', 1
  call both(line)
  call group_line(6, 'S ')
  call satellite(14, 4, 4)

  close(7)
  close(9)

contains

  subroutine com(g, mass, off)
    integer, intent(in) :: g
    real, intent(in) :: mass, off(3)
    c = matmul(n, off) + org(:,g)
    call lst('')
    write(line, '(a,i2,a,f8.1,a)') ' => Mass of RBG no.: ', g, ' is ', mass, ' atomic units'
    call lst(line)
    write(line, '(a,3f9.4)') ' => Fractional coordinates of the Center of Mass:', c
    call lst(line)
    call lst('')
  end subroutine

  subroutine standard(g, l2)
    integer, intent(in) :: g
    character(len=2), intent(in) :: l2
    write(line, '(1x,a,a2,a,i2)') '==> Standard option : rigid-body group ', l2, ' Nr ', g
    call scr('')
    call scr(line)
    call lst('')
    call lst(line)
  end subroutine

  subroutine group_line(g, l2)
    integer, intent(in) :: g
    character(len=2), intent(in) :: l2
    write(line, '(a,a2,a,3f6.3,3(a,f6.3))') ' ', l2, ' :', org(:,g), '    Theta :', th(g), &
        '  Phi :', ph(g), '  Chi :', ch(g)
    call both(line)
  end subroutine

  subroutine header_tail(g, l2)
    integer, intent(in) :: g
    character(len=2), intent(in) :: l2
    call group_line(g, l2)
    call lst(' Nr   X     Y     Z     Biso      D     Alpha     Rz')
    call scr(' Nr   X     Y     Z     Biso      D     Alpha     Rz')
  end subroutine

  subroutine zero(i, j)
    integer, intent(in) :: i, j
    call both(' **** The distance ('//lab(i)//')-('//lab(j)//') is zero ****')
  end subroutine

  subroutine satellite(i, r1, r2)
    integer, intent(in) :: i, r1, r2
    q1 = x(:,r1)
    k = num(i); k1 = num(r1)
    d1 = sqrt(sum(matmul(a, q1 - x(:,i))**2))
    if (d1 < 1.0e-6) call zero(i, r1)
    write(dline, '(1x,i2,3f6.3,f8.3,2(a,i2),2(a,f6.3))') k, x(:,i), b(i), ' D(', k, '-', k1, ') :', d1, &
        '                      RZ:', fi(i)
    if (r2 == 0) then
      call both(dline)
      return
    end if
    q2 = x(:,r2)
    k2 = num(r2)
    d12 = sqrt(sum(matmul(a, q2 - q1)**2))
    if (d12 < 1.0e-6) then
      call scr(' *** PB of distance in the main chain ***')
      call zero(r2, r1)
    end if
    d2 = sqrt(sum(matmul(a, q2 - x(:,i))**2))
    if (d2 < 1.0e-6) call zero(i, r2)
    alpha = 0.0
    if (d12 >= 1.0e-6 .and. d1 >= 1.0e-6) then
      cs = (d1**2 + d12**2 - d2**2) / (2.0 * d12 * d1)
      cs = max(-1.0, min(1.0, cs))
      alpha = acos(cs) * 57.29578
    end if
    if (abs(alpha) > 1.0e-7) then
      write(line, "(' ',i2,3f6.3,f8.3,' D(',i2,'-',i2,') :',f6.3,' (',i2,'-',i2,'-',i2,') :',f8.3,' RZ:',f6.3)") &
          k, x(:,i), b(i), k, k1, d1, k, k1, k2, alpha, fi(i)
      call both(line)
    else
      call both(dline)
    end if
  end subroutine

end program
