! Expected content, density and magnetic-domain sections of the listing, the summary and the
! domain contribution file, written by gfortran with the listing's formats.
! Regenerate in this directory: gfortran expected_content.f90 -o /tmp/expected_content && /tmp/expected_content
program expected_content
  implicit none
  integer :: u, k
  real :: s, v
  character(len=4) :: typ(11)
  character(len=6) :: lab(11)
  real :: w(11), n(11)
  character(len=3) :: sep(11)

  ! Rock salt, Fm-3m, a = 5.64; Na and Cl at 4a and 4b with occupancies m/M.
  s = 4.0 * 22.98977 + 4.0 * 35.453
  v = 5.64 * 5.64 * 5.64
  open(newunit=u, file='content_rock_salt.out', status='replace')
  call head(u)
  write(u,'(5a,f10.4)') '      -> Atom: ', 'NA+1', ',  Chemical element: ', 'NA', '  Atomic Mass: ', 22.98977
  write(u,'(5a,f10.4)') '      -> Atom: ', 'CL-1', ',  Chemical element: ', 'CL', '  Atomic Mass: ', 35.453
  write(u,'(a,f10.2)') ' => The suggested value of ATZ is', s
  write(u,'(a)') '    This value will be used for quantitative analysis and ouput to the RCF/NEW file'
  write(u,'(a)') ' => The chemical content of the unit cell is: '
  write(u,'(5x,2(f8.4,a,a4,a))') 4.0, ' ', 'NA+1', ' + ', 4.0, ' ', 'CL-1', '   '
  write(u,'(a)') ' => The normalized site occupation numbers in % are: '
  write(u,'(2(5x,f8.4,a,a6,a))') 100.0, ' ', 'Na1   ', ' : ', 100.0, ' ', 'Cl1   ', '   '
  write(u,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', s * 1.66058 / v, ' g/cm3'
  close(u)
  open(newunit=u, file='content_rock_salt.sum', status='replace')
  write(u,'(a,i2,a,f8.3,a)') ' => The density (volumic mass) of phase', 1, ' is: ', s * 1.66058 / v, ' g/cm3'
  close(u)

  ! Eleven atoms in P1 (a, b, c = 10, 11, 12): every site half occupied (occupancy 0.5, m/M = 1),
  ! the last a quarter and of an element outside the table; ATZ 3.0 given and kept. The
  ! content and the mass are those of the occupancies as given.
  do k = 1, 11
    sep(k) = ' + '
    n(k) = 0.5
  end do
  sep(11) = '   '
  typ = (/ 'C   ', 'C   ', 'C   ', 'C   ', 'C   ', 'O   ', 'O   ', 'O   ', 'O   ', 'N   ', 'XX  ' /)
  lab = (/ 'C1    ', 'C2    ', 'C3    ', 'C4    ', 'C5    ', 'O1    ', 'O2    ', 'O3    ', 'O4    ', &
           'N1    ', 'Xx1   ' /)
  w = (/ 12.011, 12.011, 12.011, 12.011, 12.011, 15.9994, 15.9994, 15.9994, 15.9994, 14.0067, 0.0 /)
  n(11) = 0.25
  s = 0.0
  do k = 1, 11
    s = s + w(k) * (1.0 * n(k))
  end do
  open(newunit=u, file='content_partial.out', status='replace')
  call head(u)
  write(u,'(a)') '    The phase contains sites partially occupied'
  do k = 1, 11
    write(u,'(5a,f10.4)') '      -> Atom: ', typ(k), ',  Chemical element: ', typ(k)(1:2), '  Atomic Mass: ', w(k)
  end do
  write(u,'(a,f14.2,a,f14.2)') ' => The given value of ATZ is', 3.0, ' the program has calculated: ', s
  write(u,'(a)') '    The value of ATZ given in the input RCF file will be used for quantitative analysis'
  write(u,'(a)') ' => The chemical content of the unit cell is: '
  write(u,'(5x,10(f8.4,a,a4,a))') (n(k), ' ', typ(k), sep(k), k = 1, 10)
  write(u,'(5x,f8.4,a,a4,a)') n(11), ' ', typ(11), sep(11)
  write(u,'(a)') ' => The normalized site occupation numbers in % are: '
  sep = ' : '
  sep(11) = '   '
  write(u,'(10(5x,f8.4,a,a6,a))') (100.0 * n(k), ' ', lab(k), sep(k), k = 1, 10)
  write(u,'(5x,f8.4,a,a6,a)') 100.0 * n(11), ' ', lab(11), sep(11)
  write(u,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', s * 1.66058 / 1320.0, ' g/cm3'
  close(u)

  ! Two domains with chirality and translations (MAGDOMT), phase 2.
  open(newunit=u, file='domains_chiral.out', status='replace')
  write(u,'(a,i2)') ' => Magnetic Domains read for phase:', 2
  write(u,'(a)') '    Chirality domains are included for this phase'
  call chiral_domains(u, .false.)
  close(u)
  open(newunit=u, file='domains_chiral_mdom.hkl', status='replace')
  write(u,'(a,i2)') ' => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:', 2
  write(u,'(a)') ' => Calculations displayed only for the first cycle'
  write(u,'(a)') '  => Chirality domains are included for this phase'
  call chiral_domains(u, .true.)
  write(u,'(a)') '   '
  write(u,'(a)') '  '//repeat('=', 85)
  write(u,'(a)') '  = h      k      l      F2mag      F2-for each domain + F2-for each chirality domain ='
  write(u,'(a)') '  '//repeat('=', 85)
  write(u,'(a,4(a,i2))') repeat(' ', 31), '      D:', 1, '      D:', 2, '     Ch:', 1, '     Ch:', 2
  write(u,'(3f7.2,5f10.4)') 1.0, 0.0, -1.0, 12.5, 3.25, 4.0, 2.5, 2.75
  close(u)

  ! Three domains without chirality, phase 1.
  open(newunit=u, file='domains_plain.out', status='replace')
  write(u,'(a,i2)') ' => Magnetic Domains read for phase:', 1
  call plain_domains(u)
  close(u)
  open(newunit=u, file='domains_plain_mdom.hkl', status='replace')
  write(u,'(a,i2)') ' => Contributions to the square of Magnetic interaction vector of Magnetic Domains for phase:', 1
  write(u,'(a)') ' => Calculations displayed only for the first cycle'
  call plain_domains(u)
  write(u,'(a)') '   '
  write(u,'(a)') '  '//repeat('=', 85)
  write(u,'(a)') '  = h      k      l      F2mag                  F2-for each domain                    ='
  write(u,'(a)') '  '//repeat('=', 85)
  write(u,'(a,3(a,i2))') repeat(' ', 31), '      D:', 1, '      D:', 2, '      D:', 3
  close(u)

  open(newunit=u, file='domains_summary.sum', status='replace')
  write(u,'(a,i2)') ' => Magnetic Domains read for phase:', 1
  close(u)

contains

  subroutine head(u)
    integer, intent(in) :: u
    write(u,'(a)') ''
  end subroutine head

  subroutine chiral_domains(u, with_translation)
    integer, intent(in) :: u
    logical, intent(in) :: with_translation
    integer :: m1(3,3), m2(3,3), i
    real :: t2(3)
    m1 = reshape((/ 1, 0, 0, 0, 1, 0, 0, 0, 1 /), (/ 3, 3 /))
    m2 = reshape((/ 0, 1, 0, -1, 0, 0, 0, 0, -1 /), (/ 3, 3 /))  ! rows (0,-1,0), (1,0,0), (0,0,-1)
    t2 = (/ 0.5, 0.0, 0.25 /)
    write(u,'(a,i2,2(a,2f12.4))') '      Matrix of Magnetic Domain #:', 1, ' -> Populations: ', 0.6, 0.4, &
                                  '  Codes:', 21.0, -21.0
    do i = 1, 3
      if (with_translation) then
        write(u,'(a,3i4,f8.4)') repeat(' ', 20), m1(i,:), 0.0
      else
        write(u,'(a,3i4)') repeat(' ', 20), m1(i,:)
      end if
    end do
    write(u,'(a,i2,2(a,2f12.4))') '      Matrix of Magnetic Domain #:', 2, ' -> Populations: ', 0.3, 0.7, &
                                  '  Codes:', 0.0, 31.0
    do i = 1, 3
      if (with_translation) then
        write(u,'(a,3i4,f8.4)') repeat(' ', 20), m2(i,:), t2(i)
      else
        write(u,'(a,3i4)') repeat(' ', 20), m2(i,:)
      end if
    end do
  end subroutine chiral_domains

  subroutine plain_domains(u)
    integer, intent(in) :: u
    integer :: k, i, m(3,3)
    do k = 1, 3
      m = 0
      do i = 1, 3
        m(i, mod(i + k - 2, 3) + 1) = 1
      end do
      write(u,'(a,i2,2(a,f12.4))') '      Matrix of Magnetic Domain #:', k, ' -> Population: ', 1.0 / k, &
                                   '  Code:', 10.0 * k + 1.0
      do i = 1, 3
        write(u,'(a,3i4)') repeat(' ', 20), m(i,:)
      end do
    end do
  end subroutine plain_domains

end program expected_content
