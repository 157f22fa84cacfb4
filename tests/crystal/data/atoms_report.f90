! Expected atom-list reports, written straight from the report layout (columns, edit
! descriptors and texts) for a cubic cell a = 5 A, where the crystal-to-orthonormal matrix is
! 5 I and every tensor below is diagonal, so the principal axes are the cell axes in order.
!   gfortran atoms_report.f90 -o atoms_report && ./atoms_report
! writes atoms_report_short_cell.txt (short table, with the cell) and atoms_report_long.txt
! (long table, no cell).
program atoms_report
  implicit none
  integer, parameter :: n = 5
  character(len=20) :: lab(n)
  character(len=2)  :: chem(n)
  character(len=4)  :: utype(n)
  character(len=5)  :: ttype(n)
  character(len=40) :: info(n)
  real :: x(3,n), biso(n), occ(n), vav(n), chg(n), u(6,n)
  integer :: mult(n)
  logical :: act(n)
  real, parameter :: astar2 = 0.04          ! a*^2 of the cubic cell
  real, parameter :: tpi2 = 19.739208, epi2 = 78.95683
  integer :: i
  ! A label longer than this is written whole, one blank and the rest of the row after it.
  integer, parameter :: short = 10

  lab  = [character(len=20) :: 'Fe1', 'O1', 'VeryLongLabel_123', 'Neg1', 'Iso']
  chem = ['Fe', 'O ', 'Ca', 'Mn', 'Zn']
  utype= ['none', 'u_ij', 'beta', 'b_ij', 'u_ij']
  ttype= ['isotr', 'aniso', 'aniso', 'aniso', 'isotr']
  info = [character(len=40) :: 'None', ' ', 'split site', 'None', 'None']
  x(:,1) = [0.1, 0.2, 0.3];    x(:,2) = [0.25, 0.25, -0.125]
  x(:,3) = [0.5, 0.0, 0.75];   x(:,4) = [-0.3333, 1.5, 12.0]
  x(:,5) = [0.0, 0.0, 0.0]
  biso = [0.5, 1.2, 0.0, 2.0, 0.8]
  occ  = [1.0, 0.5, 0.25, 1.0, 1.0]
  vav  = [4.5, 0.0, 0.0, -2.25, 0.0]
  chg  = [3.0, -2.0, 2.0, 0.0, 2.0]
  mult = [4, 8, 1, 24, 192]
  act  = [.true., .true., .false., .true., .true.]
  u = 0.0
  u(1:3,2) = [0.010, 0.012, 0.014]
  u(1:3,3) = [0.002, 0.003, 0.004]
  u(1:3,4) = [1.0, -0.5, 0.8]
  u(1:3,5) = [0.02, 0.02, 0.02]

  open(10, file='atoms_report_short_cell.txt', status='replace')
  call report(10, 0, .true.)
  close(10)
  open(10, file='atoms_report_long.txt', status='replace')
  call report(10, 1, .false.)
  close(10)

contains

  subroutine report(lun, table, with_cell)
    integer, intent(in) :: lun, table
    logical, intent(in) :: with_cell
    character(len=1) :: mark
    real :: beta(6), t(6)
    write(lun,'(a)') ''
    write(lun,'(a)') '        Atoms information:'
    write(lun,'(a)') '        ------------------'
    write(lun,'(a)') ''
    if (table == 0) then
      write(lun,'(t5,a)') 'Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult'
      write(lun,'(t5,a)') repeat('=', 75)
      do i = 1, n
        if (len_trim(lab(i)) <= short) then
          write(lun,'(t5,a,t16,a,t21,5f10.4,i9,2x,a)') lab(i), chem(i), x(:,i), biso(i), occ(i), mult(i), trim(info(i))
        else
          write(lun,'(t5,a,1x,a,3x,5f10.4,i9,2x,a)') trim(lab(i)), chem(i), x(:,i), biso(i), occ(i), mult(i), trim(info(i))
        end if
      end do
    else
      write(lun,'(t5,a)') 'Atom      Chem        x/a       y/b       z/c       Biso      Occ     Vaviru    Charge   Active   Mult'
      write(lun,'(t5,a)') repeat('=', 102)
      do i = 1, n
        mark = ' '
        if (.not. act(i)) mark = '-'
        if (len_trim(lab(i)) <= short) then
          write(lun,'(t5,a,t16,a,t21,7f10.4,t96,a,t97,i9,2x,a)') lab(i), chem(i), x(:,i), biso(i), occ(i), vav(i), &
               chg(i), mark, mult(i), trim(info(i))
        else
          write(lun,'(t5,a,1x,a,3x,7f10.4,5x,a,i9,2x,a)') trim(lab(i)), chem(i), x(:,i), biso(i), occ(i), vav(i), &
               chg(i), mark, mult(i), trim(info(i))
        end if
      end do
    end if
    write(lun,'(a)') ''
    write(lun,'(a)') ''
    write(lun,'(t5,a)') 'Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23'
    write(lun,'(t5,a)') repeat('=', 85)
    do i = 1, n
      if (ttype(i) /= 'aniso') cycle
      if (len_trim(lab(i)) <= short) then
        write(lun,'(t5,a,t16,a,6f12.6)') lab(i), utype(i), u(:,i)
      else
        write(lun,'(t5,a,1x,a,6f12.6)') trim(lab(i)), utype(i), u(:,i)
      end if
      select case (utype(i))
      case ('beta')
        beta = u(:,i)
        if (with_cell) then
          t = beta / (tpi2 * astar2);  write(lun,'(t16,a,6f12.6)') 'U_ij', t
          t = 4.0 * beta / astar2;     write(lun,'(t16,a,6f12.6)') 'B_ij', t
        end if
      case ('u_ij')
        t = epi2 * u(:,i);             write(lun,'(t16,a,6f12.6)') 'B_ij', t
        beta = tpi2 * u(:,i) * astar2
        if (with_cell) write(lun,'(t16,a,6f12.6)') 'Beta', beta
      case ('b_ij')
        t = u(:,i) / epi2;             write(lun,'(t16,a,6f12.6)') 'U_ij', t
        beta = 0.25 * u(:,i) * astar2
        if (with_cell) write(lun,'(t16,a,6f12.6)') 'Beta', beta
      end select
      if (with_cell) call eigen(lun, beta)
    end do
  end subroutine report

  ! Diagonal beta in the cubic cell: Uc = 25 beta / (2 pi^2), principal axes x, y, z.
  subroutine eigen(lun, beta)
    integer, intent(in) :: lun
    real, intent(in) :: beta(6)
    real :: lam(3), vec(3,3), ustar(3), ueq
    double precision :: beq
    integer :: k
    do k = 1, 3
      ustar(k) = real(beta(k) / (2.0d0 * 3.141592653589793d0**2))
      lam(k) = 25.0 * ustar(k)
    end do
    vec = 0.0
    do k = 1, 3
      vec(k,k) = 1.0
    end do
    write(lun,'(a)') '               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)'
    do k = 1, 3
      if (lam(k) < 0.0) then
        write(lun,'(t16,f10.5,a,3(1x,f10.5),a)') lam(k), '          --- ', vec(:,k), '   -> Matrix U non-positive definite!'
      else
        write(lun,'(t16,f10.5,a,3(1x,f10.5),a,f14.5)') lam(k), '          ---(', vec(:,k), ')', sqrt(lam(k))
      end if
    end do
    ueq = (lam(1) + lam(2) + lam(3)) / 3.0
    beq = dble(8.0 * ueq) * 9.869604401089358d0
    write(lun,'(a,f8.4)') '               Isotropic temperature factor Uequiv(A**2): ', ueq
    write(lun,'(a,f8.4)') '               Isotropic temperature factor Bequiv(A**2): ', beq
    write(lun,'(a)') ''
  end subroutine eigen

end program atoms_report
