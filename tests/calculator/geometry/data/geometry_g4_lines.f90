! Expected screen lines of the content, density, crystal-size, matrix and displacement reports,
! written with the reports' own formats in single precision; each line as the console writes it
! (two blanks of indentation; a blank line as three blanks).
!   species_weight_cho.txt       C, H, O with 24, 48, 4 atoms per cell and Z = 4
!   densities_atomic.txt         C 24 and H 48 atoms in a cell of 1000 A3
!   densities_density.txt        Z = 4, weight 100.16, V = 1000 A3
!   crystal_size_report.txt      SIZE 0.30 0.20 0.10
!   matrix_tools_matmul.txt      rows 1 2 3 / 4 5 6 / 7 8 9 times the identity, after one bad line
!   matrix_tools_diag.txt        the diagonal matrix 2 3 1
!   adp_conversions_biso.txt     Biso 0.52 0.76 0.35
!   adp_conversions_cubic.txt    U_ij 0.01 0.01 0.01 0 0 0 in a cubic cell of 10 A
! gfortran geometry_g4_lines.f90 -o lines && ./lines
program geometry_g4_lines
  implicit none
  character(len=512) :: buf
  character(len=2) :: sym(3)
  integer :: zat(3), i, j, nel
  real :: w(3), sto(3), mw, tot, el, m1(3,3), m2(3,3), p(3,3), v(3), s(3), vol, req
  real :: nb(2), beta, b, u, ueq

  ! Molecular features
  open(7, file='species_weight_cho.txt', status='replace')
  sym = (/ 'C ', 'H ', 'O ' /)
  zat = (/ 6, 1, 8 /)
  w = (/ 12.011, 1.0079, 15.9994 /)
  sto = (/ 24.0, 48.0, 4.0 /) / 4.0
  mw = 0.0; tot = 0.0; el = 0.0
  do i = 1, 3
    mw = mw + w(i) * sto(i)
    tot = tot + sto(i)
    el = el + zat(i) * sto(i)
  end do
  nel = int(el)
  call line(7, '')
  call line(7, '          Molecular features ')
  call line(7, '          ------------------')
  call line(7, '')
  call line(7, '   >> Molecular formula:  C6 H12 O1')
  call line(7, '')
  write(buf, '(A,F8.2)') '   >> Molecular weight: ', mw
  call line(7, buf)
  call line(7, '')
  write(buf, '(A,I6)') '   >> Total number of electrons in the molecule: ', nel
  call line(7, buf)
  call line(7, '')
  call line(7, '    Atom       Z      Atomic weight    Stoechiometry        % atomic        % weight')
  call line(7, '')
  do i = 1, 3
    write(buf, '(A8,4X,I4,11X,F8.4,11X,F6.2,10X,F6.2,10X,F6.2)') adjustr(sym(i)//'      '), zat(i), w(i), sto(i), &
      100.0 * sto(i) / tot, 100.0 * w(i) * sto(i) / mw
    call line(7, buf)
  end do
  close(7)

  ! Atomic densities
  open(7, file='densities_atomic.txt', status='replace')
  call line(7, '')
  call line(7, '          Atomic density ')
  call line(7, '          --------------')
  call line(7, '')
  call line(7, '    Atom     nb atoms/cm3 E22')
  call line(7, '')
  nb(1) = 24.0 / 1000.0 * 1.0E24
  nb(2) = 48.0 / 1000.0 * 1.0E24
  write(buf, '(A8,10X,F9.2)') '       C', nb(1) / 1.0E22
  call line(7, buf)
  write(buf, '(A8,10X,F9.2)') '       H', nb(2) / 1.0E22
  call line(7, buf)
  call line(7, '')
  write(buf, '(5X,A,F9.2,A)') '           => Atomic density = ', (nb(1) + nb(2)) / 1.0E22, ' E22 atoms/cm3'
  call line(7, buf)
  call line(7, '')
  close(7)

  open(7, file='densities_density.txt', status='replace')
  call line(7, '')
  write(buf, '(1X,A,F9.3)') '   >> Density (g/cm3)    = ', 4.0 * 100.16 / (0.6022 * 1000.0)
  call line(7, buf)
  call line(7, '')
  close(7)

  ! Crystal dimensions
  open(7, file='crystal_size_report.txt', status='replace')
  s = (/ 0.30, 0.20, 0.10 /)
  vol = s(1) * s(2) * s(3)
  req = (3.0 * vol / 12.566371) ** (1.0 / 3.0)
  call line(7, '')
  call line(7, '          Crystal dimensions ')
  call line(7, '          ------------------')
  call line(7, '')
  call line(7, '')
  write(buf, '(10X,A,3(1X,F6.3))') '  > Crystal size (mm)   : ', s
  call line(7, buf)
  call line(7, '')
  write(buf, '(A,F8.5)') '      . Crystal volume (mm3)             : ', vol
  call line(7, buf)
  write(buf, '(A,F8.5)') '      . Crystal equiv. radius <Req> (mm) : ', req
  call line(7, buf)
  call line(7, '')
  close(7)

  ! MATMUL
  open(7, file='matrix_tools_matmul.txt', status='replace')
  m1 = reshape((/ 1., 2., 3., 4., 5., 6., 7., 8., 9. /), (/ 3, 3 /), order=(/ 2, 1 /))
  m2 = 0.0
  do i = 1, 3
    m2(i, i) = 1.0
  end do
  p = matmul(m1, m2)
  call line(7, '')
  call line(7, '  > Enter matrix #1 components (m11 m12 m13 ... m33):  ')
  call line(7, '')
  call line(7, '  ... bad input for matrix #1 !!! ')
  call line(7, '')
  call line(7, '  > Enter matrix #1 components (m11 m12 m13 ... m33):  ')
  call line(7, '')
  call line(7, '  > Enter matrix #2 components (m11 m12 m13 ... m33):  ')
  call line(7, '')
  call line(7, '  . matrix 1:')
  do i = 1, 3
    write(buf, '(10X,3F9.4)') (m1(i, j), j = 1, 3)
    call line(7, buf)
  end do
  call line(7, '')
  call line(7, '  . matrix 2:')
  do i = 1, 3
    write(buf, '(10X,3F9.4)') (m2(i, j), j = 1, 3)
    call line(7, buf)
  end do
  call line(7, '')
  call line(7, '  . matrix 1 * matrix 2:')
  do i = 1, 3
    write(buf, '(10X,3F9.4)') (p(i, j), j = 1, 3)
    call line(7, buf)
  end do
  call line(7, '')
  close(7)

  ! DIAG
  open(7, file='matrix_tools_diag.txt', status='replace')
  v = (/ 2.0, 3.0, 1.0 /)
  call line(7, '      Eigen Value        ----      Eigen vector             ')
  do i = 1, 3
    p = 0.0
    p(i, i) = 1.0
    write(buf, '(5X,F10.5,A,3(1X,F10.5))') v(i), '          ----', p(1, i), p(2, i), p(3, i)
    call line(7, buf)
  end do
  call line(7, '')
  close(7)

  ! THERM Biso
  open(7, file='adp_conversions_biso.txt', status='replace')
  call line(7, '')
  call line(7, '   >> ISOTROPIC THERMAL PARAMETERS CONVERSION:')
  call line(7, '')
  call line(7, '       Biso       Uiso')
  s = (/ 0.52, 0.76, 0.35 /)
  do i = 1, 3
    write(buf, '(5X,F8.4,5X,F8.4)') s(i), s(i) / 78.95684
    call line(7, buf)
  end do
  close(7)

  ! THERM U_ij, cubic cell of 10 A
  open(7, file='adp_conversions_cubic.txt', status='replace')
  beta = 19.739208 * 0.01 * 0.01
  b = 4.0 * beta / 0.01
  u = beta / (19.739208 * 0.01)
  ueq = u
  call line(7, '')
  call line(7, '   >> ANISOTROPIC THERMAL PARAMETERS CONVERSION:')
  call line(7, '')
  call line(7, '     U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)')
  do i = 1, 3
    p = 0.0
    p(i, i) = 1.0
    write(buf, '(5X,F10.5,A,3(1X,F10.5))') 0.01, '          ----', p(1, i), p(2, i), p(3, i)
    call line(7, buf)
  end do
  call line(7, '')
  call line(7, '     Principal mean square atomic displacements U')
  write(buf, '(5X,3F10.5)') 0.01, 0.01, 0.01
  call line(7, buf)
  call line(7, '')
  call line(7, '     R.M.S. in ANGSTROMS ------       Angles with A, B, C')
  do i = 1, 3
    v = 90.0
    v(i) = 0.0
    write(buf, '(5X,F10.5,A,3(1X,F10.3))') sqrt(0.01), '          ----', v
    call line(7, buf)
  end do
  call line(7, '')
  call line(7, '                        11        22        33        12        13        23')
  call line(7, '')
  write(buf, '(A,6F10.5)') '   >> Beta_ij:     ', beta, beta, beta, 0.0, 0.0, 0.0
  call line(7, buf)
  write(buf, '(A,6F10.5)') '   >> B_ij (A2):   ', b, b, b, 0.0, 0.0, 0.0
  call line(7, buf)
  write(buf, '(A,6F10.5)') '   >> U_ij (A2):   ', u, u, u, 0.0, 0.0, 0.0
  call line(7, buf)
  write(buf, '(A,F10.5)') '   >> Ueq  (A2):   ', ueq
  call line(7, buf)
  write(buf, '(A,F10.5)') '   >> Beq  (A2):   ', ueq * 8.0 * 9.869605
  call line(7, buf)
  close(7)

contains

  subroutine line(unit, text)
    integer, intent(in) :: unit
    character(len=*), intent(in) :: text
    if (len_trim(text) == 0) then
      write(unit, '(A)') '   '
    else
      write(unit, '(A)') '  '//trim(text)
    end if
  end subroutine line

end program geometry_g4_lines
